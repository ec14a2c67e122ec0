-- A customer with orders stays: the refusal is the message the program shows.
create or replace function private.customers_before_delete()
returns trigger
language plpgsql
security definer
set search_path = public
as $$
begin
  if exists (select 1 from public.orders o where o.customer_id = old.id) then
    raise exception 'Nie można usunąć klienta, który ma zlecenia.'
      using errcode = '23503', detail = 'customer_has_orders';
  end if;
  return old;
end;
$$;

create trigger customers_before_delete before delete on public.customers
  for each row execute function private.customers_before_delete();

-- Storage buckets and their policies on the hosted storage service. The first folder of an
-- object's path names its company (company-assets, order-photos) or its user
-- (support-attachments). A storage stand-in with its own access rules is left alone.
create or replace function private.is_member_text(p_company text)
returns boolean
language sql
stable
security definer
set search_path = public
as $$
  select exists (select 1 from public.company_members m
                 where m.company_id::text = p_company and m.user_id = auth.uid());
$$;

create or replace function private.has_permission_text(p_company text, p_flag text)
returns boolean
language sql
stable
security definer
set search_path = public
as $$
  select coalesce((select private.has_permission(c.id, p_flag)
                   from public.companies c where c.id::text = p_company), false);
$$;

revoke all on function private.is_member_text(text), private.has_permission_text(text, text)
  from public;
grant execute on function private.is_member_text(text), private.has_permission_text(text, text)
  to authenticated, service_role;

do $$
begin
  if not exists (select 1 from information_schema.columns
                 where table_schema = 'storage' and table_name = 'buckets' and column_name = 'name')
     or not exists (select 1 from pg_proc p join pg_namespace n on n.oid = p.pronamespace
                    where n.nspname = 'storage' and p.proname = 'foldername') then
    return;
  end if;

  insert into storage.buckets (id, name, public)
  values ('company-assets', 'company-assets', false),
         ('order-photos', 'order-photos', false),
         ('support-attachments', 'support-attachments', false)
  on conflict (id) do nothing;

  create policy korvina_company_assets_read on storage.objects for select to authenticated
    using (bucket_id = 'company-assets' and private.is_member_text((storage.foldername(name))[1]));
  create policy korvina_company_assets_write on storage.objects for insert to authenticated
    with check (bucket_id = 'company-assets'
                and private.has_permission_text((storage.foldername(name))[1], 'owner'));
  create policy korvina_company_assets_update on storage.objects for update to authenticated
    using (bucket_id = 'company-assets'
           and private.has_permission_text((storage.foldername(name))[1], 'owner'));

  create policy korvina_order_photos_read on storage.objects for select to authenticated
    using (bucket_id = 'order-photos' and private.is_member_text((storage.foldername(name))[1]));
  create policy korvina_order_photos_write on storage.objects for insert to authenticated
    with check (bucket_id = 'order-photos'
                and private.has_permission_text((storage.foldername(name))[1], 'can_edit_orders'));
  create policy korvina_order_photos_update on storage.objects for update to authenticated
    using (bucket_id = 'order-photos'
           and private.has_permission_text((storage.foldername(name))[1], 'can_edit_orders'));
  create policy korvina_order_photos_delete on storage.objects for delete to authenticated
    using (bucket_id = 'order-photos'
           and private.has_permission_text((storage.foldername(name))[1], 'can_edit_orders'));

  create policy korvina_support_attachments_read on storage.objects for select to authenticated
    using (bucket_id = 'support-attachments'
           and (storage.foldername(name))[1] = auth.uid()::text);
  create policy korvina_support_attachments_write on storage.objects for insert to authenticated
    with check (bucket_id = 'support-attachments'
                and (storage.foldername(name))[1] = auth.uid()::text);
end;
$$;
