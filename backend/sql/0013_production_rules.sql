-- The production centre's write rules hold on the server as in the program: a save is keyed by
-- company and id, its data map is at most 30000 characters of JSON, a controller address
-- carries no user name or password, and a quality photo lies in the company's own folder of
-- the bucket "production-quality", which members read and fill by their production rights.

-- The length of the compact JSON text of a value (jsonb prints spaces the program does not).
create or replace function private.json_compact_length(p_value jsonb)
returns integer
language plpgsql
immutable
as $$
declare
  v_total integer;
begin
  case jsonb_typeof(p_value)
    when 'object' then
      select 2 + coalesce(sum(length(to_jsonb(e.key)::text) + 1
                              + private.json_compact_length(e.value)), 0)
               + greatest(count(*) - 1, 0)
      into v_total from jsonb_each(p_value) e;
    when 'array' then
      select 2 + coalesce(sum(private.json_compact_length(e.value)), 0)
               + greatest(count(*) - 1, 0)
      into v_total from jsonb_array_elements(p_value) e;
    else
      v_total := length(p_value::text);
  end case;
  return v_total;
end;
$$;

-- The content rules every stored change passes, besides the rights of its kind.
create or replace function private.require_production_data(p_company uuid, p_kind text,
                                                            p_data jsonb)
returns void
language plpgsql
immutable
as $$
declare
  v_endpoint text := p_data ->> 'endpoint';
  v_photo text := p_data ->> 'photoPath';
begin
  if private.json_compact_length(p_data) > 30000 then
    raise exception 'Opis jest zbyt długi.' using errcode = '22023', detail = 'data_too_long';
  end if;
  if p_kind = 'resource' and v_endpoint is not null
     and v_endpoint ~ '^\s*([^/?#]*://)?[^/?#]*@' then
    raise exception 'Adres sterownika nie może zawierać nazwy użytkownika ani hasła.'
      using errcode = '22023', detail = 'endpoint_credentials';
  end if;
  if p_kind = 'quality' and coalesce(v_photo, '') <> ''
     and v_photo !~ ('^' || p_company::text
                     || '/[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\.(jpg|jpeg|png)$') then
    raise exception 'Nieprawidłowe zdjęcie kontroli.' using errcode = '22023', detail = 'photo_path';
  end if;
end;
$$;

revoke all on function private.json_compact_length(jsonb),
  private.require_production_data(uuid, text, jsonb) from public;

create or replace function public.save_business_production(target_company uuid, request_id uuid,
                                                           changes jsonb)
returns jsonb
language plpgsql
security definer
set search_path = public
as $$
declare
  v_request uuid := request_id;
  v_stored private.business_production_requests;
  v_change jsonb;
  v_id text;
  v_kind text;
  v_expected integer;
  v_generation integer;
  v_existing public.business_production_records;
  v_revision integer;
  v_result jsonb := '[]';
begin
  perform private.require_production_edit(target_company);
  if v_request is null then
    raise exception 'Brak identyfikatora żądania.' using errcode = '22023', detail = 'missing_request_id';
  end if;

  -- One save per company at a time, so revisions and repeated requests are decided in order.
  perform pg_advisory_xact_lock(hashtext('business_production:' || target_company::text));
  select * into v_stored from private.business_production_requests r
  where r.company_id = target_company and r.request_id = v_request;
  if found then
    if v_stored.user_id is distinct from auth.uid() then
      raise exception 'Ten identyfikator żądania został już użyty.'
        using errcode = '23505', detail = 'request_id_reused';
    end if;
    return v_stored.result;
  end if;

  if jsonb_typeof(changes) is distinct from 'array' or jsonb_array_length(changes) > 500 then
    raise exception 'Nieprawidłowa lista zmian.' using errcode = '22023', detail = 'invalid_changes';
  end if;
  if (select count(distinct c ->> 'id') <> count(*) from jsonb_array_elements(changes) c) then
    raise exception 'Zmiana tego samego zapisu powtarza się w żądaniu.'
      using errcode = '22023', detail = 'duplicate_id';
  end if;

  for v_change in select c from jsonb_array_elements(changes) c
  loop
    if jsonb_typeof(v_change) is distinct from 'object'
       or jsonb_typeof(v_change -> 'id') is distinct from 'string'
       or jsonb_typeof(v_change -> 'data') is distinct from 'object' then
      raise exception 'Nieprawidłowa zmiana zapisu.' using errcode = '22023', detail = 'invalid_change';
    end if;
    v_id := v_change ->> 'id';
    v_kind := v_change ->> 'kind';
    v_expected := coalesce(private.json_int(v_change -> 'expected_revision', 'expected_revision'),
                           private.json_int(v_change -> 'revision', 'revision'), 0);
    v_generation := coalesce(private.json_int(v_change -> 'generation', 'generation'), 0);
    perform private.require_production_kind(target_company, v_kind);
    perform private.require_production_data(target_company, v_kind, v_change -> 'data');

    select * into v_existing from public.business_production_records r
    where r.company_id = target_company and r.id = v_id
    for update;
    if found then
      if v_existing.kind <> v_kind then
        raise exception 'Rodzaj zapisu nie może się zmienić.'
          using errcode = 'P0001', detail = 'kind_change';
      end if;
      if v_existing.revision <> v_expected then
        raise exception 'production_conflict'
          using errcode = 'P0001',
                detail = format('record %s: stored revision %s, expected %s', v_id,
                                v_existing.revision, v_expected);
      end if;
      v_revision := v_existing.revision + 1;
      update public.business_production_records
      set data = v_change -> 'data', revision = v_revision, generation = v_generation,
          updated_by = auth.uid(), updated_at = now()
      where company_id = target_company and id = v_id;
    else
      -- Ids are unique across shops: another shop's id is never written from here.
      if exists (select 1 from public.business_production_records r where r.id = v_id) then
        raise exception 'Zapis należy do innej lakierni.' using errcode = '42501', detail = 'foreign_record';
      end if;
      if v_expected <> 0 then
        raise exception 'production_conflict'
          using errcode = 'P0001',
                detail = format('record %s is not stored, expected revision %s', v_id, v_expected);
      end if;
      v_revision := 1;
      insert into public.business_production_records (id, company_id, kind, data, revision,
        generation, updated_by)
      values (v_id, target_company, v_kind, v_change -> 'data', v_revision, v_generation, auth.uid());
    end if;
    v_result := v_result || jsonb_build_array(jsonb_build_object(
      'id', v_id, 'revision', v_revision, 'generation', v_generation));
  end loop;

  insert into private.business_production_requests (company_id, request_id, user_id, result)
  values (target_company, v_request, auth.uid(), v_result);
  return v_result;
end;
$$;

-- The production rights of a company named by the first folder of an object's path.
create or replace function private.production_can_read_text(p_company text)
returns boolean
language sql
stable
security definer
set search_path = public
as $$
  select coalesce((select private.production_can_read(c.id)
                   from public.companies c where c.id::text = p_company), false);
$$;

-- A quality photo is added with the rights a quality check needs.
create or replace function private.production_can_add_photo_text(p_company text)
returns boolean
language sql
stable
security definer
set search_path = public
as $$
  select coalesce((select private.production_can_edit(c.id)
                          and private.has_permission(c.id, 'can_edit_orders')
                   from public.companies c where c.id::text = p_company), false);
$$;

revoke all on function private.production_can_read_text(text),
  private.production_can_add_photo_text(text) from public;
grant execute on function private.production_can_read_text(text),
  private.production_can_add_photo_text(text) to authenticated, service_role;

do $$
begin
  if not exists (select 1 from information_schema.columns
                 where table_schema = 'storage' and table_name = 'buckets' and column_name = 'name')
     or not exists (select 1 from pg_proc p join pg_namespace n on n.oid = p.pronamespace
                    where n.nspname = 'storage' and p.proname = 'foldername') then
    return;
  end if;

  insert into storage.buckets (id, name, public)
  values ('production-quality', 'production-quality', false)
  on conflict (id) do nothing;
  -- The hosted service also checks type and size itself.
  if exists (select 1 from information_schema.columns
             where table_schema = 'storage' and table_name = 'buckets'
               and column_name = 'allowed_mime_types') then
    execute $sql$update storage.buckets
                 set allowed_mime_types = array['image/jpeg', 'image/png'],
                     file_size_limit = 5242880
                 where id = 'production-quality'$sql$;
  end if;

  -- One company folder, then a name ending in a lower-case jpg, jpeg or png.
  create policy korvina_production_quality_read on storage.objects for select to authenticated
    using (bucket_id = 'production-quality'
           and array_length(storage.foldername(name), 1) = 1
           and private.production_can_read_text((storage.foldername(name))[1]));
  create policy korvina_production_quality_write on storage.objects for insert to authenticated
    with check (bucket_id = 'production-quality'
                and array_length(storage.foldername(name), 1) = 1
                and storage.extension(name) in ('jpg', 'jpeg', 'png')
                and private.production_can_add_photo_text((storage.foldername(name))[1]));
end;
$$;
