-- Invites of employees, the history of every order, messages handed to the shop's phone,
-- account deletion requests and advertisement events.

create table public.company_invites (
  id uuid primary key default gen_random_uuid(),
  company_id uuid not null references public.companies (id) on delete cascade,
  code text not null unique check (code ~ '^[A-HJ-NP-Z2-9]{10}$'),
  role text not null default 'worker' check (role in ('worker', 'manager')),
  can_view_statistics boolean not null default false,
  can_view_prices boolean not null default false,
  can_manage_customers boolean not null default true,
  can_manage_inventory boolean not null default false,
  can_edit_orders boolean not null default true,
  can_manage_internal_production boolean not null default false,
  can_manage_employees boolean not null default false,
  created_by uuid default auth.uid(),
  created_at timestamptz not null default now(),
  expires_at timestamptz not null default now() + interval '7 days',
  used_at timestamptz,
  used_by uuid references auth.users (id) on delete set null
);

-- An invite is valid for seven days from its creation, whatever the request says, and is made
-- only by a member who manages the team, carrying only rights that member holds.
create or replace function private.company_invites_before_insert()
returns trigger
language plpgsql
security definer
set search_path = public
as $$
begin
  if auth.uid() is not null then
    new.created_by := auth.uid();
    new.used_at := null;
    new.used_by := null;
    if not private.has_permission(new.company_id, 'can_manage_employees') then
      raise exception 'Brak uprawnień do zapraszania pracowników.' using errcode = '42501',
        detail = 'missing_permission:can_manage_employees';
    end if;
    perform private.require_grantable(new.company_id, private.raised_flags(to_jsonb(new), '{}'));
  end if;
  new.created_at := now();
  new.expires_at := now() + interval '7 days';
  return new;
end;
$$;

create trigger company_invites_before_insert before insert on public.company_invites
  for each row execute function private.company_invites_before_insert();

alter table public.company_invites enable row level security;
revoke all on public.company_invites from anon, authenticated;
grant select, insert, delete on public.company_invites to authenticated;
grant all on public.company_invites to service_role;
create policy company_invites_select on public.company_invites for select to authenticated
  using (private.has_permission(company_id, 'can_manage_employees'));
create policy company_invites_insert on public.company_invites for insert to authenticated
  with check (private.has_permission(company_id, 'can_manage_employees'));
create policy company_invites_delete on public.company_invites for delete to authenticated
  using (private.has_permission(company_id, 'can_manage_employees'));

-- Order history, written by the backend only.
create table public.order_activity_history (
  id uuid primary key default gen_random_uuid(),
  company_id uuid not null references public.companies (id) on delete cascade,
  order_id uuid not null,
  event_type text not null,
  actor_id uuid default auth.uid(),
  actor_name text,
  summary text,
  details jsonb not null default '{}',
  created_at timestamptz not null default now(),
  foreign key (company_id, order_id) references public.orders (company_id, id) on delete cascade
);

create index order_activity_history_order_idx
  on public.order_activity_history (company_id, order_id, created_at desc);
create index order_activity_history_company_idx
  on public.order_activity_history (company_id, created_at desc);

alter table public.order_activity_history enable row level security;
revoke all on public.order_activity_history from anon, authenticated;
grant select on public.order_activity_history to authenticated;
grant all on public.order_activity_history to service_role;
create policy order_activity_history_select on public.order_activity_history
  for select to authenticated using (private.is_member(company_id));

create or replace function private.actor_name(p_company uuid)
returns text
language sql
stable
security definer
set search_path = public
as $$
  select coalesce(
    (select nullif(btrim(m.display_name), '') from public.company_members m
     where m.company_id = p_company and m.user_id = auth.uid()),
    (select u.email from auth.users u where u.id = auth.uid()));
$$;

create or replace function private.stage_label(p_status text)
returns text
language sql
immutable
as $$
  select case p_status when 'accepted' then 'Przyjęte' when 'painted' then 'Pomalowane'
                       when 'collected' then 'Odebrane' else p_status end;
$$;

create or replace function private.orders_history()
returns trigger
language plpgsql
security definer
set search_path = public
as $$
declare
  v_actor text := private.actor_name(new.company_id);
begin
  if tg_op = 'INSERT' then
    insert into public.order_activity_history (company_id, order_id, event_type, actor_name,
      summary, details)
    values (new.company_id, new.id, 'accepted', v_actor, 'Przyjęto zlecenie ' || new.order_number,
            jsonb_build_object('order_number', new.order_number));
    return null;
  end if;
  if new.status is distinct from old.status then
    insert into public.order_activity_history (company_id, order_id, event_type, actor_name,
      summary, details)
    values (new.company_id, new.id, 'status_changed', v_actor,
            'Etap: ' || private.stage_label(old.status) || ' → ' || private.stage_label(new.status),
            jsonb_build_object('from', old.status, 'to', new.status));
  end if;
  if new.amount_paid is distinct from old.amount_paid
     or new.payment_status is distinct from old.payment_status
     or new.payment_due_at is distinct from old.payment_due_at then
    insert into public.order_activity_history (company_id, order_id, event_type, actor_name,
      summary, details)
    values (new.company_id, new.id, 'payment_changed', v_actor,
            'Płatność: ' || to_char(coalesce(new.amount_paid, 0), 'FM999999990.00') || ' zł',
            jsonb_build_object('amount_paid', new.amount_paid, 'payment_status', new.payment_status,
                               'payment_due_at', new.payment_due_at));
  end if;
  if (to_jsonb(new) - array['status', 'amount_paid', 'payment_status', 'payment_due_at',
                            'collected_at', 'updated_at', 'reserved_powder_kg', 'primer_powder_kg',
                            'powder_cost', 'energy_cost', 'labor_cost', 'fuel_unit'])
     is distinct from
     (to_jsonb(old) - array['status', 'amount_paid', 'payment_status', 'payment_due_at',
                            'collected_at', 'updated_at', 'reserved_powder_kg', 'primer_powder_kg',
                            'powder_cost', 'energy_cost', 'labor_cost', 'fuel_unit']) then
    insert into public.order_activity_history (company_id, order_id, event_type, actor_name,
      summary)
    values (new.company_id, new.id, 'updated', v_actor, 'Zmieniono zlecenie');
  end if;
  return null;
end;
$$;

create trigger orders_history after insert or update on public.orders
  for each row execute function private.orders_history();

-- Messages the shop's phone sends as SMS.
create table public.outbound_sms_drafts (
  id uuid primary key default gen_random_uuid(),
  company_id uuid not null references public.companies (id) on delete cascade,
  order_id uuid,
  customer_id uuid,
  phone text not null check (length(btrim(phone)) > 0),
  message text not null check (length(btrim(message)) > 0),
  created_by uuid default auth.uid(),
  created_at timestamptz not null default now(),
  sent_at timestamptz,
  foreign key (company_id, order_id) references public.orders (company_id, id) on delete set null (order_id),
  foreign key (company_id, customer_id) references public.customers (company_id, id)
    on delete set null (customer_id)
);

alter table public.outbound_sms_drafts enable row level security;
revoke all on public.outbound_sms_drafts from anon, authenticated;
grant select, insert on public.outbound_sms_drafts to authenticated;
grant all on public.outbound_sms_drafts to service_role;
create policy outbound_sms_drafts_select on public.outbound_sms_drafts for select to authenticated
  using (private.is_member(company_id));
create policy outbound_sms_drafts_insert on public.outbound_sms_drafts for insert to authenticated
  with check (private.has_permission(company_id, 'can_edit_orders')
              and created_by = auth.uid() and sent_at is null);

-- request_account_deletion(): files the caller's request to delete their account, once; a
-- repeat answers with the open request.
create or replace function public.request_account_deletion()
returns jsonb
language plpgsql
security definer
set search_path = public
as $$
declare
  v_id uuid;
begin
  perform pg_advisory_xact_lock(hashtext('account_deletion:' || coalesce(auth.uid()::text, '')));
  if auth.uid() is null then
    raise exception 'Zaloguj się, aby złożyć wniosek.' using errcode = '42501', detail = 'not_signed_in';
  end if;
  select r.id into v_id from public.support_requests r
  where r.user_id = auth.uid() and r.request_type = 'account_deletion' and r.status = 'open';
  if v_id is null then
    insert into public.support_requests (user_id, company_id, request_type, subject, message,
      contact_email)
    values (auth.uid(),
            (select m.company_id from public.company_members m where m.user_id = auth.uid() limit 1),
            'account_deletion', 'Usunięcie konta',
            'Proszę o usunięcie mojego konta i powiązanych danych.',
            coalesce((select u.email from auth.users u where u.id = auth.uid()), ''))
    returning id into v_id;
  end if;
  return jsonb_build_object('id', v_id, 'status', 'open');
end;
$$;

create table public.supplier_ad_events (
  id uuid primary key default gen_random_uuid(),
  ad_id uuid not null references public.supplier_advertisements (id) on delete cascade,
  user_id uuid default auth.uid(),
  event_type text not null check (event_type in ('impression', 'click')),
  created_at timestamptz not null default now()
);

alter table public.supplier_ad_events enable row level security;
revoke all on public.supplier_ad_events from anon, authenticated;
grant all on public.supplier_ad_events to service_role;

-- record_supplier_ad_event(ad_id, event_type): counts an impression or a click of an advert.
create or replace function public.record_supplier_ad_event(ad_id uuid, event_type text)
returns jsonb
language plpgsql
security definer
set search_path = public
as $$
begin
  if auth.uid() is null then
    raise exception 'Zaloguj się, aby kontynuować.' using errcode = '42501', detail = 'not_signed_in';
  end if;
  if event_type is null or event_type not in ('impression', 'click') then
    raise exception 'Nieznane zdarzenie reklamy.' using errcode = '22023', detail = 'unknown_event';
  end if;
  if not exists (select 1 from public.supplier_advertisements a where a.id = ad_id and a.active) then
    raise exception 'Nie znaleziono reklamy.' using errcode = 'P0002', detail = 'ad_not_found';
  end if;
  insert into public.supplier_ad_events (ad_id, user_id, event_type)
  values (ad_id, auth.uid(), event_type);
  return null;
end;
$$;

revoke all on function private.actor_name(uuid) from public;
revoke all on function public.request_account_deletion(), public.record_supplier_ad_event(uuid, text)
  from public, anon;
grant execute on function public.request_account_deletion(), public.record_supplier_ad_event(uuid, text)
  to authenticated, service_role;
